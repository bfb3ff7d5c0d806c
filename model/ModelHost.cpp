// Registration of the model's host.

#include "model/ModelHost.h"

TModelHost* ModelHost = nullptr;

TModelHost::TModelHost()
{
    ModelHost = this;
}

TModelHost::~TModelHost()
{
    if (ModelHost == this) ModelHost = nullptr;
}
