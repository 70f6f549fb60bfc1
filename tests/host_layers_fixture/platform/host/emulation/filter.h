// The filter, which includes nothing of the frame.
