# The PJL command family: a base block, its values, an update that does
# not hold, the change list it leaves, forced sizes and refusals.
setup Office
exc Office
base e1 tests/exclude/cli/job.pjl
value e1 TRAY
update e1 "@PJL SET DUPLEX = ON\r\n"
change e1
change e1
update e1 "@PJL SET COPIES = 3\r\n"
getbase e1
getbase e1 size=10
value e1 COPIES
value e1 FORCEFEED filter
option e1 OUTBIN
pvalue e1 TRAYPAPER1
pvalue e1 MEMORYSIZE
update e1 "@PJL SET COPIES= 3\r\n"
wm e1 0
excdevmode Office 1
excdevmode Office 2
excdevmode Office 1 size=0
free e1
value e1 TRAY
exc Nobody
