Scan.vor
/tmp

/tmp/
../etc/hosts
/tmp
hosts
/etc/
