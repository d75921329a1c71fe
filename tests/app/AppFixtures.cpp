// AppFixtures.cpp: the test application's settings.
#include "AppFixtures.h"

EventLog* TestApplication::log = nullptr;
int32_t TestApplication::requestAt = -1;
const char* TestApplication::request = "";
bool TestApplication::failInit = false;
