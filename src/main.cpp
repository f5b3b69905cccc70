// Placeholder entry point until the application core lands.
int main() { return 0; }
