#include "artnum.h"

// Placeholder bodies: the profile operations are built here.
void ArtNum::connectProfileList() {}
void ArtNum::SaveProfile() {}
void ArtNum::DeleteProfile() {}
void ArtNum::SetProfile(QString) {}
void ArtNum::ControlProfileButtons(QString) {}
void ArtNum::WriteProfile(QString) {}
void ArtNum::RefreshProfileList() {}
