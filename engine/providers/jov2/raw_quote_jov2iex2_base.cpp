#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

CString CRawQuotejov2iex2Base::RenderRow(bool, int) const { return CString(); }

CString CRawQuotejov2iex2Base::RenderSqlUpsert(int) const { return CString(); }

void CRawQuotejov2iex2Base::WriteText(IRowTextSink&) const {}
