# Alt+T: date and time
date
