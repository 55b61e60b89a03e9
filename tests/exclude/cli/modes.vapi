# Mode words of the devmode output and the codes they leave.
setup Office
enable Office
init h1 18
devmode h1 0x11
devmode h1 0x3
devmode h1 0x10
lasterr h1
devmode h1 8
devmode h1 2
devmode h1 4
devmodeex h1 9 none
devmodeex h1 0x18 none
devmodeex h1 8 none
devmodeex h1 8 current
savequal h1
restorequal h1
disable h1
