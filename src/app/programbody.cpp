#include "app/programbody.h"

#include "app/createforms.h"
#include "app/form1.h"

ProgramBody::ProgramBody(CoreState &core, std::function<void()> onClosed) : Main(CreateForms(core)) {
    Main->OnClosed = std::move(onClosed);
    Main->show();
}

ProgramBody::~ProgramBody() {
    DestroyForms();
}
