// TestQualifier: to be written.
