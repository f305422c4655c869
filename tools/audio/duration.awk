# Prints the length in seconds of a score written out by arrange.awk.

/^M:/ { split(substr($0, 3), meter, "/") }
/^Q:/ { split(substr($0, 3), tempo, /[\/=]/) }
/^V:/ { voices++ }
voices == 1 { bars += gsub(/\|/, "") }

END { printf "%.6f\n", bars * (meter[1] / meter[2]) / (tempo[1] / tempo[2]) * 60 / tempo[3] }
