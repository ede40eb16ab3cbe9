// Renders a fixed set of scenes (the default sound, a busy matrix, random
// settings changed mid-phrase) at two rates and prints a hash of the output
// bits of each. An optimisation of the render path must leave every line of
// its output unchanged: ostrel-golden > before; (change); ostrel-golden | diff before -
#include "plugin/COstrelSynth.h"
#include <cstdio>
#include <cstring>
#include <vector>
#include <random>
static VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 op, VstInt32, VstIntPtr, void*, float) { return op == audioMasterVersion ? 2400 : 0; }
static void midi(COstrelSynth& s, int st, int d1, int d2, int delta){ VstMidiEvent e{}; e.type=kVstMidiType; e.deltaFrames=delta; e.midiData[0]=(char)st; e.midiData[1]=(char)d1; e.midiData[2]=(char)d2; VstEvents l{}; l.numEvents=1; l.events[0]=(VstEvent*)&e; s.processEvents(&l);}
static unsigned long long hashScene(int scene, float rate){
  COstrelSynth s(host); s.setSampleRate(rate); s.resume();
  std::mt19937 rnd(scene);
  std::uniform_real_distribution<float> u(0,1);
  if (scene >= 2) for (int i=1;i<94;i++) s.setParameter(i, u(rnd));
  if (scene == 1) { // heavy: matrix with all sources
     for (int k=0;k<8;k++){ s.setParameter(61+4*k, (k+2)/10.0f); s.setParameter(62+4*k, (k*2+1)/17.0f); s.setParameter(63+4*k, 0.7f); s.setParameter(64+4*k, 0.1f);} s.setParameter(5, 0.75f); s.setParameter(18,1); s.setParameter(9,1); s.setParameter(11, 0.4f); }
  s.setParameter(1, 0.2f);
  std::vector<float> L(512),R(512); float* o[2]={L.data(),R.data()};
  unsigned long long h=1469598103934665603ull;
  for (int b=0;b<200;b++){
    if (b%10==0) midi(s,0x90, 40+ (b*7)%40, 100, b%64);
    if (b%10==6) midi(s,0x80, 40+ ((b-6)*7)%40, 0, 3);
    if (b%33==0) midi(s,0xB0, 1, (b*5)%128, 7);
    if (scene>=2 && b%50==25) for (int i=1;i<94;i++) s.setParameter(i, u(rnd));
    s.processReplacing(nullptr,o,512);
    for (int i=0;i<512;i++){ unsigned a,c; std::memcpy(&a,&L[i],4); std::memcpy(&c,&R[i],4); h=(h^a)*1099511628211ull; h=(h^c)*1099511628211ull; }
  }
  return h;
}
int main(){ for (float rate : {44100.f, 48000.f}) for (int sc=0; sc<12; sc++) printf("%g %d %016llx\n", rate, sc, hashScene(sc, rate)); }
