// The ui library's templates live in its headers: instantiating each one in
// full here makes the link see every library they call on.
#include "ui/CommandButton.h"
#include "ui/ControlArray.h"

template class ui::ControlArray<ui::CommandButton>;

int main() { return 0; }
