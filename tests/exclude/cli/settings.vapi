# Settings by id: copies set and read back, a custom paper whose fields come
# back swapped, a value the model refuses, and an id of no row.
setup Office
enable Office
init h1 18
set h1 9 ver=1 value=3
get h1 9
set h1 7 ver=2 paper=256 width=2970 length=2100 orient=1
get h1 7 ver=2
set h1 9 ver=1 value=5000
get h1 9
set h1 36
get h1 50 ver=1 sub=0
disable h1
