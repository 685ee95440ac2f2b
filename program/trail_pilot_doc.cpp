/*
 * Lets the document template create the document by its run-time class.
 */
#include "program/trail_pilot_doc.h"

IMPLEMENT_DYNCREATE(CTrailPilotDoc, CDocument)

BOOL CTrailPilotDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
