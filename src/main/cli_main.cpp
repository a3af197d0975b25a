#include <cstdio>

int main() {
    std::puts("starlume-cli: not built yet.");
    return 0;
}
