// The program's two output streams, as the engine tags what it printed.
export const STDOUT = 1;
export const STDERR = 2;
