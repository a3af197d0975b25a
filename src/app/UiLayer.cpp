// Window code lives in this layer.
