// Timing: to be written.
