// The program's document: it holds nothing and is never read from or written to a file; it exists because
// the framework makes the frame and the view through a document template.
#pragma once

#include "platform/windows/document.h"

class CTrailPilotDoc : public CDocument {
    DECLARE_DYNCREATE(CTrailPilotDoc)

public:
    CTrailPilotDoc() = default;
    BOOL OnNewDocument() override;
};
