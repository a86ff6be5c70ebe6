// Linked with every object of the scenes library and nothing of the application; building it is
// the check, running it does nothing.
int main() { return 0; }
