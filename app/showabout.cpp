#include "artnum.h"

// Placeholder body: the About box is built here.
void ArtNum::ShowAbout() {}
