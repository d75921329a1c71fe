// Scene.cpp: the scene base: name, request, clock and owner; the four steps do nothing by default.
#include "engine/Scene.h"

Scene::Scene() : time(0.0f), owner(nullptr) {}

Scene::~Scene() {}

bool Scene::Load() { return true; }

bool Scene::Unload() { return true; }

bool Scene::Update(float, bool) { return true; }

bool Scene::Render() { return true; }

void Scene::SetName(const String& newName) { name = newName; }

void Scene::RequestScene(const String& next) { requestedScene = next; }
