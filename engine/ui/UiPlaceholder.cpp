// Placeholder: the interface toolkit lands here.
