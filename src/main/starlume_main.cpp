#include <cstdio>

int main() {
    std::puts("Starlume: the main window is not built yet.");
    return 0;
}
