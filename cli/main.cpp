// tessaly-cli: the command-line companion of the desktop program.
int main() { return 0; }
