// Placeholder: animation players land here.
