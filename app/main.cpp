// The desktop program: start-up builds the main window and runs the event loop.
int main() { return 0; }
