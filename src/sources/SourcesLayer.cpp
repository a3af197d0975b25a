// Frame readers (CFITSIO) live in this layer.
