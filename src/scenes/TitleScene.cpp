// TitleScene.cpp: the title animation and the ways out of it.
#include "scenes/TitleScene.h"

#include "engine/World.h"
#include "game/SceneNames.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteCollection.h"

TitleScene::TitleScene() : title(nullptr) {}

World* TitleScene::GetWorld() const { return static_cast<World*>(GetOwner()); }

bool TitleScene::Load()
{
    World* world = GetWorld();
    title = world->GetSprites()->GetAnimation("STD_SCENE", "TITLE");
    world->GetInput()->ClearKeys();
    world->GetInput()->stylusDown = 0;
    return true;
}

bool TitleScene::Update(float, bool)
{
    // Other keys stay as they are; the world clears them when the scene changes.
    InputState* input = GetWorld()->GetInput();
    bool skip = input->released[kKeySlotStart] != 0 || input->stylusDown != 0;
    input->released[kKeySlotStart] = 0;
    input->stylusDown = 0;
    if (skip || title == nullptr || title->GetDuration() <= GetTime()) {
        RequestScene(kSceneMainMenu);
    }
    return true;
}

bool TitleScene::Render()
{
    if (title != nullptr) {
        title->Draw(GetWorld()->GetDisplay(), Vector2(0.0f, 0.0f), GetTime());
    }
    return true;
}
