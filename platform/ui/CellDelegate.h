#pragma once

class QAbstractItemDelegate;

// The delegate that draws the cells of every data grid: each cell as Qt's
// item views draw it, with the colours and the font its grid's style gives it
// (DataGrid::cellStyle), and a line between columns. The grid's current row is
// drawn in the style the grid gives it, not in the view's selection colours.
// One instance serves every grid of the program.
QAbstractItemDelegate *cellDelegate();
