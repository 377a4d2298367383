// TextConversion: to be written.
