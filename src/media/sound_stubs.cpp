// Stand-ins for routines of the video screens that the music code calls and
// that are not written yet. Weak: the real definitions replace them.
// Delete this file once the opening videos exist.
struct Guide;

__attribute__((weak)) void open_sigla_cd_video(Guide&) {}
