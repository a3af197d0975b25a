#error "core and sources must not depend on wxWidgets"
