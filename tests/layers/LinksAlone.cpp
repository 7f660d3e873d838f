// Built once per library, linking that library alone with every one of its
// objects pulled in: a symbol the library uses but whose library it does not
// declare fails the link.
int main() { return 0; }
