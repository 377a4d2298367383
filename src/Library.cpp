// Library: to be written.
