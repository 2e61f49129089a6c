# The recordings in resources/recordings/, one file NAME.wav for each token
# NAME that the spoken prompt plays (the sign names share their word's file).
set(MIXORA_RECORDING_FILES
  A B C D E F G H I J K L M N O P Q R S T U V W X Y Z
  0 1 2 3 4 5 6 7 8 9
  PLUS MINUS TIMES DIVIDED EQUALS
)
