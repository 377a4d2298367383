// LineEnd: to be written.
