#pragma once
// The ribbon of the add-in (Office's custom UI schema of 2009/07): one tab "tabJOV2" with the
// group "grpJOV" and its five commands.

// The XML as the library carries it (resource 210, type "XML").
const char* RibbonXml();
