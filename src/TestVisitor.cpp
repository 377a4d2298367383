// TestVisitor: to be written.
