// placeholder, replaced by the Linux backend
