// UTF16Stream: to be written.
