#include "forms/check256_form.h"
#include "forms/main_form.h"
#include "forms/notfound_form.h"

namespace forms {

MainForm::MainForm() : platform::Form("main") {
    BackColor = platform::rgb(0, 0, 0);
    for (ImageBox* c : {&sfondo, &fx_roll1, &fx_roll2, &fx_roll3, &finestrazoom, &imgfull}) add_child(c);
    finestrazoom.add_child(&zoom);
    finestrazoom.add_child(&roll_zoom);
    finestrazoom.AutoSize = false;
}

NotFoundForm::NotFoundForm() : platform::Form("notfound") {}

}  // namespace forms
