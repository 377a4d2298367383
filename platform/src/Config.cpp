// Config: to be written.
