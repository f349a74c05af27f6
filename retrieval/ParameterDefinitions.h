#pragma once

class TComponent;

// Gives the parameters of each segment type's query or stored procedure the
// types, directions and sizes its row of the segment-type table declares. A
// stored description holds each statement's text, from which the parameters
// take their names, but has no form for these settings; they are applied
// once the description has been read. Raises Exception when a component of
// ARoot is missing or its statement's parameters are not the ones its row
// declares: the description, or the row's statement text, is out of step.
void ApplyParameterDefinitions(TComponent& ARoot);
