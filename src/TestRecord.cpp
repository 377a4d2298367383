// TestRecord: to be written.
