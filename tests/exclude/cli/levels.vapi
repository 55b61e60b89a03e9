# Levels, the setting mask and the last error of one handle.
setup Office
enable Office
init h1 18
caps h1 0
lasterr h1
init h1 8
lasterr h1
caps h1 0
init h1 5
caps h1 0
ini VORNAPI VORNAPIFunc1 1024
init h1 17
caps h1 0x40000
init h1 16
caps h1 0x40000
caps h1 40
disable h1
