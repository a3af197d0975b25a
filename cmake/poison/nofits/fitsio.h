#error "core must not depend on CFITSIO: frame readers belong in sources"
