hosts
/etc
lonely