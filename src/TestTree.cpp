// TestTree: to be written.
