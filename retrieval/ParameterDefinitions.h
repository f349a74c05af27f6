#pragma once

class TComponent;

// Gives the parameters of the retrieval's queries and stored procedures their
// types, directions and sizes. A stored description holds each statement's
// text, from which the parameters take their names, but has no form for
// these settings; they are declared here and applied once the description
// has been read. Raises Exception when a component of ARoot is missing or
// its statement's parameters are not the ones declared for it: the stored
// description is stale.
void ApplyParameterDefinitions(TComponent& ARoot);
