// Desktop (Qt, X11) implementations of the platform ports.
