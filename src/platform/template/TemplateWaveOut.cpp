// TemplateWaveOut.cpp: the stub wave output: no device ever opens, so nothing is ever queued.
#include "platform/template/TemplateBackend.h"

TemplateWaveOut::~TemplateWaveOut() { TemplateNote("WaveOutBackend::~WaveOutBackend"); }

bool TemplateWaveOut::Open(PlatWaveOut** device, const PlatWaveFormat&, PlatWaveOutProc, void*)
{
    TemplateNote("WaveOutBackend::Open: no audio output, the game plays silent");
    *device = nullptr;
    return false;
}

bool TemplateWaveOut::Write(PlatWaveOut*, PlatWaveHeader*)
{
    TemplateNote("WaveOutBackend::Write");
    return false;
}

bool TemplateWaveOut::Reset(PlatWaveOut*)
{
    TemplateNote("WaveOutBackend::Reset");
    return false;
}

bool TemplateWaveOut::Close(PlatWaveOut*)
{
    TemplateNote("WaveOutBackend::Close");
    return false;
}
