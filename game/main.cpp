// Placeholder entry point until the engine's runner lands.
int main() { return 0; }
