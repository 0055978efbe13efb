Open==Ouvrir
  Close ==  Fermer  
skip
a==b==c
last==no break