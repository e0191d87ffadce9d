#pragma once

#include "common/PoltraObjects/Network/Models/poVRKNode1s.h"

// The QRB one-port node: the maker's one-port node under the partner's
// name and colour.
class poQRBNode1 : public poVRKNode1s
{
public:
    poQRBNode1();

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQRBNode1);
};
