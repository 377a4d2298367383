// TestLister: to be written.
